<?xml version="1.0" encoding="UTF-8"?>
<!-- The start page: the latest plays, this week's artists, the tag clouds of artists and genres, the albums added
     last and rarely played albums, with links to the charts and the statistics. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="charts.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template name="named-page">
    <xsl:param name="member"/>
    <xsl:param name="caption"/>
    <xsl:call-template name="call-button">
      <xsl:with-param name="member" select="$member"/>
      <xsl:with-param name="caption" select="$caption"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="tag-cloud">
    <h2><xsl:value-of select="@name"/></h2>
    <p class="tag-cloud">
      <xsl:variable name="member">
        <xsl:choose><xsl:when test="@name = 'Genres'">ShowGenre</xsl:when><xsl:otherwise>ShowArtist</xsl:otherwise></xsl:choose>
      </xsl:variable>
      <xsl:for-each select="items/item">
        <span class="{concat('tag size', @size)}">
          <xsl:call-template name="command-link">
            <xsl:with-param name="member" select="$member"/>
            <xsl:with-param name="argument" select="@name"/>
            <xsl:with-param name="text" select="@name"/>
          </xsl:call-template>
        </span>
        <xsl:text> </xsl:text>
      </xsl:for-each>
    </p>
  </xsl:template>

  <xsl:template match="/start-data">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Tavrin'"/>
      <xsl:with-param name="body">
        <p class="commands">
          <xsl:call-template name="named-page">
            <xsl:with-param name="member" select="'ShowTopArtistsThisWeek'"/>
            <xsl:with-param name="caption" select="$T_046"/>
          </xsl:call-template>
          <xsl:call-template name="named-page">
            <xsl:with-param name="member" select="'ShowLastPlayedTracks'"/>
            <xsl:with-param name="caption" select="$T_051"/>
          </xsl:call-template>
          <xsl:call-template name="named-page">
            <xsl:with-param name="member" select="'ShowStatistics'"/>
            <xsl:with-param name="caption" select="$T_052"/>
          </xsl:call-template>
        </p>
        <div class="columns">
          <div class="column">
            <h2><xsl:value-of select="$T_045"/></h2>
            <xsl:call-template name="images"><xsl:with-param name="images" select="recently-images/image"/></xsl:call-template>
            <table class="chart">
              <xsl:for-each select="recently-played/track">
                <tr>
                  <td><xsl:call-template name="row-artists"><xsl:with-param name="fallback" select="@artist"/></xsl:call-template>
                    <xsl:text> - </xsl:text><xsl:call-template name="track-title"/></td>
                  <td class="when"><xsl:value-of select="@played"/></td>
                </tr>
              </xsl:for-each>
            </table>
            <h2><xsl:value-of select="tracks/@title"/></h2>
            <xsl:call-template name="images"><xsl:with-param name="images" select="images/image"/></xsl:call-template>
            <xsl:call-template name="chart-rows"/>
            <xsl:apply-templates select="weekly-data"/>
          </div>
          <div class="column">
            <xsl:apply-templates select="tag-cloud"/>
            <h2><xsl:value-of select="$T_047"/></h2>
            <div class="albums">
              <xsl:for-each select="recent-albums/album">
                <a class="album command" href="{concat('tavrin-cmd:ShowAlbumLink?a=', @album-id)}">
                  <xsl:call-template name="picture">
                    <xsl:with-param name="path" select="@picture"/>
                    <xsl:with-param name="class" select="'cover'"/>
                  </xsl:call-template>
                  <span><xsl:value-of select="@title"/></span>
                  <span class="unavailable"><xsl:value-of select="@artist"/></span>
                </a>
              </xsl:for-each>
            </div>
            <h2><xsl:value-of select="$T_048"/></h2>
            <xsl:call-template name="images"><xsl:with-param name="images" select="not-played-images/image"/></xsl:call-template>
            <ul class="relations">
              <xsl:for-each select="not-played/album">
                <li>
                  <xsl:call-template name="command-link">
                    <xsl:with-param name="member" select="'ShowAlbumLink'"/>
                    <xsl:with-param name="argument" select="@album-id"/>
                    <xsl:with-param name="text" select="@name"/>
                  </xsl:call-template>
                  <xsl:text> - </xsl:text><xsl:value-of select="@artist"/>
                </li>
              </xsl:for-each>
            </ul>
          </div>
        </div>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
