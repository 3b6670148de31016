<?xml version="1.0" encoding="UTF-8"?>
<!-- The genre overview: each category with its styles and their genres, then the genres without a style. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/GenreOverview">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$T_040"/>
      <xsl:with-param name="body">
        <xsl:for-each select="categories/category">
          <h2><xsl:call-template name="call-button">
            <xsl:with-param name="member" select="'ShowGenreCategory'"/>
            <xsl:with-param name="text" select="@id"/>
            <xsl:with-param name="caption" select="@name"/>
          </xsl:call-template></h2>
          <xsl:for-each select="style">
            <h3><xsl:call-template name="call-button">
              <xsl:with-param name="member" select="'ShowGenreStyle'"/>
              <xsl:with-param name="text" select="@id"/>
              <xsl:with-param name="caption" select="@name"/>
            </xsl:call-template></h3>
            <xsl:call-template name="genres"/>
          </xsl:for-each>
        </xsl:for-each>
        <xsl:if test="uncategorized/genre">
          <h2><xsl:value-of select="$T_041"/></h2>
          <xsl:for-each select="uncategorized"><xsl:call-template name="genres"/></xsl:for-each>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="genres">
    <p class="genres">
      <xsl:for-each select="genre">
        <xsl:if test="position() &gt; 1">, </xsl:if>
        <xsl:call-template name="command-link">
          <xsl:with-param name="member" select="'ShowGenre'"/>
          <xsl:with-param name="argument" select="@name"/>
          <xsl:with-param name="text" select="@name"/>
        </xsl:call-template>
      </xsl:for-each>
    </p>
  </xsl:template>
</xsl:stylesheet>
