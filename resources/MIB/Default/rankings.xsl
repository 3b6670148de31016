<?xml version="1.0" encoding="UTF-8"?>
<!-- The rankings of the statistics pages: publishers, genres, years, countries, the top and the most played
     artists and the favourites, each a table of names and figures whose heading opens the whole list. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="charts.xsl"/>

  <xsl:variable name="T_064">Totals</xsl:variable>
  <xsl:variable name="T_065">Top Publishers</xsl:variable>
  <xsl:variable name="T_066">Top Genres</xsl:variable>
  <xsl:variable name="T_067">Top Years</xsl:variable>
  <xsl:variable name="T_068">Top Artists</xsl:variable>
  <xsl:variable name="T_069">Top Countries</xsl:variable>
  <xsl:variable name="T_070">Favourite Genres</xsl:variable>
  <xsl:variable name="T_071">Favourite Artists</xsl:variable>
  <xsl:variable name="T_072">Most Played Artists</xsl:variable>
  <xsl:variable name="T_073">Played Tracks</xsl:variable>
  <xsl:variable name="T_074">Today</xsl:variable>
  <xsl:variable name="T_075">This Week</xsl:variable>
  <xsl:variable name="T_076">This Month</xsl:variable>
  <xsl:variable name="T_077">This Year</xsl:variable>
  <xsl:variable name="T_078">Overall</xsl:variable>

  <!-- A ranking's heading: on the statistics page it opens the ranking's own page. -->
  <xsl:template name="ranking-heading">
    <xsl:param name="member"/>
    <xsl:param name="caption"/>
    <xsl:if test="/StatisticsData/Totals">
      <h2><xsl:call-template name="call-button">
        <xsl:with-param name="member" select="$member"/>
        <xsl:with-param name="caption" select="$caption"/>
      </xsl:call-template></h2>
    </xsl:if>
  </xsl:template>

  <!-- One row of a ranking: the name, a link where the name opens a page, and its figures. -->
  <xsl:template name="ranking-row">
    <xsl:param name="member"/>
    <tr>
      <!-- A page of a paged ranking holds 50 entries. -->
      <xsl:variable name="before">
        <xsl:choose>
          <xsl:when test="/StatisticsData/page-navigation">
            <xsl:value-of select="50 * (/StatisticsData/page-navigation/@current - 1)"/>
          </xsl:when>
          <xsl:otherwise>0</xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <td class="rank"><xsl:value-of select="position() + $before"/></td>
      <td>
        <xsl:choose>
          <xsl:when test="$member = 'ShowArtist'">
            <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
          </xsl:when>
          <xsl:when test="$member = 'ShowCountry'">
            <xsl:call-template name="call-button">
              <xsl:with-param name="member" select="$member"/>
              <xsl:with-param name="text" select="@name"/>
              <xsl:with-param name="caption" select="@name"/>
            </xsl:call-template>
          </xsl:when>
          <xsl:when test="$member != ''">
            <xsl:call-template name="command-link">
              <xsl:with-param name="member" select="$member"/>
              <xsl:with-param name="argument" select="@name"/>
              <xsl:with-param name="text" select="@name"/>
            </xsl:call-template>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="@name"/></xsl:otherwise>
        </xsl:choose>
      </td>
      <xsl:choose>
        <xsl:when test="@rating">
          <td class="count"><xsl:value-of select="@rating"/></td>
          <td class="count"><xsl:value-of select="@plays"/></td>
        </xsl:when>
        <xsl:otherwise><td class="count"><xsl:value-of select="@items"/></td></xsl:otherwise>
      </xsl:choose>
    </tr>
  </xsl:template>

  <xsl:template match="TopPublishers">
    <xsl:call-template name="ranking-heading">
      <xsl:with-param name="member" select="'ShowTopPublishers'"/>
      <xsl:with-param name="caption" select="$T_065"/>
    </xsl:call-template>
    <table class="chart">
      <xsl:for-each select="Publisher">
        <xsl:call-template name="ranking-row"><xsl:with-param name="member" select="'ShowLabel'"/></xsl:call-template>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="TopGenres">
    <xsl:call-template name="ranking-heading">
      <xsl:with-param name="member" select="'ShowTopGenres'"/>
      <xsl:with-param name="caption" select="$T_066"/>
    </xsl:call-template>
    <table class="chart">
      <xsl:for-each select="Genre">
        <xsl:call-template name="ranking-row"><xsl:with-param name="member" select="'ShowGenre'"/></xsl:call-template>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="TopYears">
    <xsl:call-template name="ranking-heading">
      <xsl:with-param name="member" select="'ShowTopYears'"/>
      <xsl:with-param name="caption" select="$T_067"/>
    </xsl:call-template>
    <table class="chart">
      <xsl:for-each select="Year">
        <xsl:call-template name="ranking-row"><xsl:with-param name="member" select="'ShowYear'"/></xsl:call-template>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="TopArtists">
    <xsl:call-template name="ranking-heading">
      <xsl:with-param name="member" select="'ShowTopArtists'"/>
      <xsl:with-param name="caption" select="$T_068"/>
    </xsl:call-template>
    <table class="chart">
      <xsl:for-each select="Artist">
        <xsl:call-template name="ranking-row"><xsl:with-param name="member" select="'ShowArtist'"/></xsl:call-template>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="TopCountries">
    <xsl:call-template name="ranking-heading">
      <xsl:with-param name="member" select="'ShowTopCountries'"/>
      <xsl:with-param name="caption" select="$T_069"/>
    </xsl:call-template>
    <table class="chart">
      <xsl:for-each select="Country">
        <xsl:call-template name="ranking-row"><xsl:with-param name="member" select="'ShowCountry'"/></xsl:call-template>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="FavouriteGenres">
    <xsl:call-template name="ranking-heading">
      <xsl:with-param name="member" select="'ShowFavouriteGenres'"/>
      <xsl:with-param name="caption" select="$T_070"/>
    </xsl:call-template>
    <table class="chart">
      <xsl:for-each select="Genre">
        <xsl:call-template name="ranking-row"><xsl:with-param name="member" select="'ShowGenre'"/></xsl:call-template>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="FavouriteArtists">
    <xsl:call-template name="ranking-heading">
      <xsl:with-param name="member" select="'ShowFavouriteArtists'"/>
      <xsl:with-param name="caption" select="$T_071"/>
    </xsl:call-template>
    <table class="chart">
      <xsl:for-each select="Artist">
        <xsl:call-template name="ranking-row"><xsl:with-param name="member" select="'ShowArtist'"/></xsl:call-template>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="most-played-artists">
    <xsl:call-template name="ranking-heading">
      <xsl:with-param name="member" select="'ShowMostPlayedArtists'"/>
      <xsl:with-param name="caption" select="$T_072"/>
    </xsl:call-template>
    <table class="chart">
      <xsl:for-each select="artist">
        <xsl:call-template name="ranking-row"><xsl:with-param name="member" select="'ShowArtist'"/></xsl:call-template>
      </xsl:for-each>
    </table>
  </xsl:template>

  <!-- A page of one ranking in full: its pictures, its navigation, its table. -->
  <xsl:template name="ranking-page">
    <xsl:param name="title"/>
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$title"/>
      <xsl:with-param name="body">
        <xsl:call-template name="images"><xsl:with-param name="images" select="images/image"/></xsl:call-template>
        <xsl:apply-templates select="page-navigation"/>
        <xsl:apply-templates select="*[not(self::images or self::page-navigation)]"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
